#include "core/GDPRAccess.h"
