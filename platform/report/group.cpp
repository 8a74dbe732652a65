#include "platform/report/group.h"
