#include "core/CrossPromotionAccess.h"
