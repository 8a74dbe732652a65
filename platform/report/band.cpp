#include "platform/report/band.h"
