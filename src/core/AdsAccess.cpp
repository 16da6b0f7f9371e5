#include "core/AdsAccess.h"
