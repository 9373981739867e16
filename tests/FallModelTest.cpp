#include "FallModel.h"
