# Every ctest entry is named <area>.<subject>[.<part>][.<variant>]: the area is the folder under tests/ (or bench)
# that registers it, the subject the test's own name without "tst_", "fuzz_", the area and "_test"/"_fuzzer"; a QML
# test has one entry per file (its name without "tst_") and render backend (default, software); a fuzzer's variant
# is "fuzz". So `ctest -R '^app\.'` runs the app's tests and `ctest -R '^app\.views\.Login\.'` one QML file.
# tessarine_test_name(<out var> <name> [<part>...]) makes such a name where the test is registered.
function(tessarine_test_name out name)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "^tests/" "" folder "${folder}")
    string(REGEX REPLACE "/.*" "" area "${folder}")
    string(REGEX REPLACE "^(tst_|fuzz_)" "" subject "${name}")
    string(REGEX REPLACE "(_test|_fuzzer)$" "" subject "${subject}")
    string(REGEX REPLACE "^${area}_(.)" "\\1" subject "${subject}")
    string(JOIN "." joined "${area}" "${subject}" ${ARGN})
    set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# tessarine_lint_qml_tests(<name> <dir>)
# qmllint over every QML and JavaScript file of a QML tests folder, as the target <name>_qmltests_qmllint, a part of
# all_qmllint: the tests' files meet the style gate as the app's do. The imports are found where the modules of the
# build are, the tests' own among them, so a fixture's type is known as a view's is.
function(tessarine_lint_qml_tests name dir)
    file(GLOB files CONFIGURE_DEPENDS "${dir}/*.qml" "${dir}/*.js")
    add_custom_target(${name}_qmltests_qmllint
        COMMAND Qt6::qmllint --bare -I "${QT_QML_OUTPUT_DIRECTORY}" -I "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}"
                ${files}
        DEPENDS ${files}
        WORKING_DIRECTORY "${dir}"
        VERBATIM)
    # Every module's type description, the tests' own included, is written by then.
    add_dependencies(${name}_qmltests_qmllint all_qmltyperegistrations)
    if(NOT TARGET all_qmllint)
        add_custom_target(all_qmllint)
    endif()
    add_dependencies(all_qmllint ${name}_qmltests_qmllint)
endfunction()

# tessarine_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [QML_TESTS <dir>] [ENVIRONMENT <k=v...>]
#                    [LABELS <labels...>] [TIMEOUT <seconds>] [SOFTWARE_RENDERER_TOO] [SCALE_TWO_TOO])
# Every test runs under ctest with the offscreen platform, so no display is needed. With QML_TESTS, each tst_*.qml
# file of the folder is an entry of its own, and the folder is linted with the app's QML. SOFTWARE_RENDERER_TOO runs
# each entry a second time on Qt Quick's software renderer, which machines without a usable GPU get and which skips
# some effects. SCALE_TWO_TOO runs it once more on a screen of scale factor 2 (variant "scale2").
function(tessarine_add_test name)
    cmake_parse_arguments(arg "SOFTWARE_RENDERER_TOO;SCALE_TWO_TOO" "QML_TESTS;TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT;LABELS;ARGS" ${ARGN})
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    set(parts "")
    if(arg_QML_TESTS)
        target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${arg_QML_TESTS}")
        tessarine_lint_qml_tests(${name} "${arg_QML_TESTS}")
        file(GLOB qml_files CONFIGURE_DEPENDS "${arg_QML_TESTS}/tst_*.qml")
        foreach(qml_file IN LISTS qml_files)
            get_filename_component(part "${qml_file}" NAME_WE)
            string(REGEX REPLACE "^tst_" "" part "${part}")
            list(APPEND parts "${part}")
        endforeach()
    else()
        set(parts "-")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;${arg_ENVIRONMENT}")
    set(variants "|")
    if(arg_SOFTWARE_RENDERER_TOO)
        set(variants "default|" "software|QT_QUICK_BACKEND=software")
    endif()
    if(arg_SCALE_TWO_TOO)
        list(APPEND variants "scale2|QT_SCALE_FACTOR=2")
    endif()
    foreach(part IN LISTS parts)
        set(args ${arg_ARGS})
        if(part STREQUAL "-")
            set(part "")
        else()
            list(APPEND args -input "${arg_QML_TESTS}/tst_${part}.qml")
        endif()
        foreach(variant_and_backend IN LISTS variants)
            string(FIND "${variant_and_backend}" "|" bar)
            string(SUBSTRING "${variant_and_backend}" 0 ${bar} variant)
            math(EXPR after "${bar} + 1")
            string(SUBSTRING "${variant_and_backend}" ${after} -1 backend)
            tessarine_test_name(test_name ${name} ${part} ${variant})
            add_test(NAME ${test_name} COMMAND ${name} ${args})
            set_tests_properties(${test_name} PROPERTIES
                TIMEOUT ${arg_TIMEOUT}
                LABELS "${arg_LABELS}"
                ENVIRONMENT "${environment};${backend}")
        endforeach()
    endforeach()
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
    tessarine_test_name(test_name ${name} fuzz)
    add_test(NAME ${test_name} COMMAND ${name} -max_total_time=${arg_SECONDS} -timeout=10 -rss_limit_mb=4096
        -max_len=1048576 ${corpus})
    math(EXPR timeout "${arg_SECONDS} * 4 + 60")
    set_tests_properties(${test_name} PROPERTIES TIMEOUT ${timeout} LABELS fuzz)
endfunction()

# tessarine_add_benchmark(<name> SOURCES <files...> LIBRARIES <targets...>)
# Benchmarks are built with the tests but run by bench/run.sh, never by ctest.
function(tessarine_add_benchmark name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} benchmark::benchmark)
endfunction()

# tessarine_add_benchmark_check(<name> SCRIPT <script> [PART <part>] [TIMEOUT <seconds>])
# The benchmark's smallest case as a ctest entry (bench.<name>[.<part>]): its script run on this build's binaries
# (BENCH_BUILD) at its smallest (BENCH_QUICK=1). It fails when the benchmark fails or measures nothing, never on a goal
# missed.
function(tessarine_add_benchmark_check name)
    cmake_parse_arguments(arg "" "SCRIPT;PART;TIMEOUT" "" ${ARGN})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    tessarine_test_name(test_name ${name} ${arg_PART})
    add_test(NAME ${test_name} COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/${arg_SCRIPT}")
    set_tests_properties(${test_name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        LABELS bench
        ENVIRONMENT "BENCH_BUILD=${CMAKE_BINARY_DIR};BENCH_QUICK=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# tessarine_add_gtest(<name> SOURCES <files...> LIBRARIES <targets...> [TIMEOUT <seconds>])
# A GoogleTest binary for the code without Qt (the store); one ctest test runs all of its cases.
# Cross-compiled, GoogleTest is built from Debian's sources for the target; under Wine every test needs the prefix
# made first (the wine_prefix fixture).
function(tessarine_add_gtest name)
    cmake_parse_arguments(arg "" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    tessarine_find_gtest()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
    tessarine_test_name(test_name ${name})
    add_test(NAME ${test_name} COMMAND ${name})
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set_tests_properties(${test_name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# GoogleTest: the installed one natively; built from Debian's sources (package googletest) when cross-compiling,
# with a test that makes the Wine prefix once, before the tests that need it run side by side.
macro(tessarine_find_gtest)
    if(NOT CMAKE_CROSSCOMPILING)
        find_package(GTest REQUIRED)
    elseif(NOT TARGET GTest::gtest)
        set(TESSARINE_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources, built for the target")
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory("${TESSARINE_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
        if(NOT TARGET GTest::gtest)
            add_library(GTest::gtest ALIAS gtest)
            add_library(GTest::gtest_main ALIAS gtest_main)
        endif()
        if(CMAKE_CROSSCOMPILING_EMULATOR)
            add_test(NAME windows.wine_prefix
                COMMAND env ${TESSARINE_WINE_ENVIRONMENT} sh "${PROJECT_SOURCE_DIR}/cmake/make-wine-prefix.sh"
                        ${TESSARINE_WINE} ${TESSARINE_WINESERVER})
            set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
        endif()
    endif()
endmacro()
# tessarine_add_windows_syntax_check(<name> SOURCES <files...>)
# The Windows sides of the Qt-free code cannot run here; the mingw-w64 cross compiler holds them to the language, the
# Windows headers and our warnings, as one ctest test. Not registered, with a warning, where the cross compiler is
# missing.
function(tessarine_add_windows_syntax_check name)
    cmake_parse_arguments(arg "" "" "SOURCES" ${ARGN})
    find_program(TESSARINE_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
    if(NOT TESSARINE_MINGW_CXX)
        message(WARNING "mingw-w64 was not found: ${name} is not registered (scripts/setup.sh installs it)")
        return()
    endif()
    # ctest runs one command per test, so a small script checks every file and fails at the first that fails.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.cmake")
    set(body "")
    foreach(source IN LISTS arg_SOURCES)
        string(APPEND body "execute_process(COMMAND \"${TESSARINE_MINGW_CXX}\" -std=c++20 -fsyntax-only -Wall -Wextra "
                           "-Werror \"-I${PROJECT_SOURCE_DIR}\" \"${source}\" COMMAND_ERROR_IS_FATAL ANY)\n")
    endforeach()
    file(WRITE "${script}" "${body}")
    tessarine_test_name(test_name ${name})
    add_test(NAME ${test_name} COMMAND "${CMAKE_COMMAND}" -P "${script}")
    set_tests_properties(${test_name} PROPERTIES LABELS windows)
endfunction()
