# Builds for finding faults rather than shipping.
#   TARNWICK_SANITIZE: everything with AddressSanitizer (LeakSanitizer with it) and
#     UndefinedBehaviorSanitizer; the first report stops the program.
#   TARNWICK_FUZZ: the programs of tests/fuzz are libFuzzer targets and the code they reach
#     records coverage for them. Needs clang; without it they are built to replay their
#     corpus, which ctest does in every build.
option(TARNWICK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARNWICK_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

if(TARNWICK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARNWICK_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles(
    "#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, std::size_t) { return 0; }"
    TARNWICK_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT TARNWICK_HAVE_LIBFUZZER)
    message(FATAL_ERROR "TARNWICK_FUZZ needs a compiler with libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
