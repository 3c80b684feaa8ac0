// Leans on a floor below: allowed.
#pragma once
#include "scan/reader.h"
