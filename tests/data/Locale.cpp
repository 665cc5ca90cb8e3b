// Runs the data tests under the locale of the environment (LC_ALL=de_DE.UTF-8 in CI), as the
// program does once Qt has set it, so that nothing locale-dependent hides in number reading.
#include <clocale>

namespace {
const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;
}  // namespace
