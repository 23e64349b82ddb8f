# tessarine_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [QML_TESTS <dir>] [ENVIRONMENT <k=v...>]
#                    [LABELS <labels...>] [TIMEOUT <seconds>])
# Every test runs under ctest with the offscreen platform, so no display is needed.
function(tessarine_add_test name)
    cmake_parse_arguments(arg "" "QML_TESTS;TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT;LABELS;ARGS" ${ARGN})
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    set(args ${arg_ARGS})
    if(arg_QML_TESTS)
        target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${arg_QML_TESTS}")
        list(APPEND args -input "${arg_QML_TESTS}")
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        LABELS "${arg_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;${arg_ENVIRONMENT}")
endfunction()

# tessarine_add_fuzzer(<name> SOURCES <files...> LIBRARIES <targets...> [SECONDS <n>] [CORPUS <dir>])
# A bounded libFuzzer run becomes one ctest test; only the 'fuzz' preset builds these.
function(tessarine_add_fuzzer name)
    cmake_parse_arguments(arg "" "SECONDS;CORPUS" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(NOT arg_SECONDS)
        set(arg_SECONDS 30)
    endif()
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
    file(MAKE_DIRECTORY "${work}")
    set(corpus "${work}")
    if(arg_CORPUS)
        list(APPEND corpus "${arg_CORPUS}")
    endif()
    # Inputs up to 1 MiB: libFuzzer's own default of 4,096 bytes never reaches the size limits.
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${arg_SECONDS} -timeout=10 -rss_limit_mb=4096
        -max_len=1048576 ${corpus})
    math(EXPR timeout "${arg_SECONDS} * 4 + 60")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS fuzz)
endfunction()

# tessarine_add_benchmark(<name> SOURCES <files...> LIBRARIES <targets...>)
# Benchmarks are built with the tests but run by bench/run.sh, never by ctest.
function(tessarine_add_benchmark name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} benchmark::benchmark)
endfunction()

# tessarine_add_gtest(<name> SOURCES <files...> LIBRARIES <targets...> [TIMEOUT <seconds>])
# A GoogleTest binary for the code without Qt (the store); one ctest test runs all of its cases.
function(tessarine_add_gtest name)
    cmake_parse_arguments(arg "" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
