#include "apps/DemoWorld.h"
