# Build settings shared by every target of the project. Each library,
# program and test links kv2_common instead of repeating these.
add_library(kv2_common INTERFACE)
target_compile_features(kv2_common INTERFACE cxx_std_20)
target_compile_options(kv2_common INTERFACE -Wall -Wextra -pedantic)
target_compile_definitions(kv2_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
)

option(KV2_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KV2_SANITIZE)
  target_compile_options(kv2_common INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kv2_common INTERFACE -fsanitize=address,undefined)
endif()

option(KV2_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(KV2_FUZZ)
  # Coverage for the libraries too, so the fuzzers see inside what they call.
  target_compile_options(kv2_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(kv2_common INTERFACE -fsanitize=address,undefined)
endif()
