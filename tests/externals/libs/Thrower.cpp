// Thrower.dlf: a routine whose C++ exception leaves it.
#include <cstdint>
#include <stdexcept>

extern "C" long double THROWER(char*, int32_t, void*) { throw std::runtime_error("inside the routine"); }
