// The desktop in the whole shell, run headless from the assembled drive.
#include <gtest/gtest.h>

#include "tests/apps/AppRun.h"
