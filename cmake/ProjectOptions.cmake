# Warnings and sanitizers as interface targets that every target of ours links.
add_library(kelmos_options INTERFACE)
target_compile_options(kelmos_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  # g++ 12 reports false -Wrestrict, -Warray-bounds and -Wstringop-* hits inside libstdc++'s
  # std::string and std::vector when optimising (GCC bugs 105329, 105651, 107852); they say
  # nothing about our code. Real out-of-bounds accesses are caught by the sanitizer run.
  target_compile_options(kelmos_options INTERFACE
    -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()
if(KELMOS_WARNINGS_AS_ERRORS)
  target_compile_options(kelmos_options INTERFACE -Werror)
endif()
if(KELMOS_SANITIZE)
  target_compile_options(kelmos_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kelmos_options INTERFACE -fsanitize=address,undefined)
endif()
if(KELMOS_FUZZ)
  # Coverage instrumentation for everything the harnesses reach, not just the harness itself;
  # the sanitizer runtimes linked into every program supply the coverage callbacks. -O1 as
  # libFuzzer advises: several times the executions of -O0, stack traces stay readable.
  target_compile_options(kelmos_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -O1)
  target_link_options(kelmos_options INTERFACE -fsanitize=address,undefined)
endif()
