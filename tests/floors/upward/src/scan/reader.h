// A planted fault: a low floor leaning on a higher one.
#pragma once
#include "base/base.h"
#include "driver/driver.h"
