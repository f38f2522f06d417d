// Lifecycle order, deferred destruction and weak references of the object model.
#include <gtest/gtest.h>
