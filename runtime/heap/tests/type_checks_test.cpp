#include "runtime/heap/tests/heap_fixture.h"
