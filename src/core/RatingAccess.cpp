#include "core/RatingAccess.h"
