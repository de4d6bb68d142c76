# Settings every target of the project shares, and helpers that build a library or a
# test executable from the sources of one folder.

add_library(tarvo_options INTERFACE)
target_compile_features(tarvo_options INTERFACE cxx_std_20)
target_compile_options(tarvo_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(tarvo_options INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
if(TARVO_WERROR)
  target_compile_options(tarvo_options INTERFACE -Werror)
endif()
if(TARVO_SANITIZE)
  # GCC's flow analysis reports false "maybe uninitialized" warnings in sanitized code.
  # A report must fail its test, not scroll past in the output of a passing one.
  # The program's code is instrumented; the tests' own code (TARVO_TEST_CODE) is not: it drives the
  # program, and instrumented it would take twice as long to compile for no finding of its own.
  set(instrumented "$<NOT:$<BOOL:$<TARGET_PROPERTY:TARVO_TEST_CODE>>>")
  target_compile_options(tarvo_options INTERFACE
    "$<${instrumented}:-fsanitize=address$<COMMA>undefined;-fno-sanitize-recover=all>"
    -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  target_link_options(tarvo_options INTERFACE -fsanitize=address,undefined)
endif()
if(TARVO_SANITIZE_THREAD)
  # Unlike the address sanitizer, the thread sanitizer needs the tests' own code instrumented too:
  # an inline function of the standard library (a shared pointer's release) is linked once, and a
  # copy from uninstrumented test code would hide the order that it makes.
  target_compile_options(tarvo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer
    -Wno-maybe-uninitialized)
  target_link_options(tarvo_options INTERFACE -fsanitize=thread)
endif()

# tarvo_unity(TARGET [TEST] [WIDGETS]): compiles the target's sources in batches when TARVO_UNITY
# asks for it (TESTS: test and benchmark targets only). Compiled a file at a time, most of a file's
# time goes into parsing the same Qt and standard headers: those are parsed once per target, the
# widget headers only for targets that may use them (WIDGETS), unless TARVO_PCH is off (a compiler
# cache does not keep precompiled headers). A batch parses them once anyway: there, making the
# precompiled header costs more than it saves.
function(tarvo_unity target)
  cmake_parse_arguments(ARG "TEST;WIDGETS" "" "" ${ARGN})
  if(TARVO_PCH AND NOT ARG_TEST AND NOT TARVO_UNITY STREQUAL "ALL")
    target_precompile_headers(${target} PRIVATE <algorithm> <functional> <map> <memory> <optional>
      <utility> <vector> <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QPointer>
      <QString> <QStringList> <QVariant>)
    if(ARG_WIDGETS)
      target_precompile_headers(${target} PRIVATE <QApplication> <QCheckBox> <QComboBox> <QDialog>
        <QFormLayout> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QPlainTextEdit>
        <QPushButton> <QTabWidget> <QVBoxLayout> <QWidget>)
    endif()
  endif()
  if(TARVO_UNITY STREQUAL "ALL" OR (ARG_TEST AND TARVO_UNITY STREQUAL "TESTS"))
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # In a batch every source counts as an included file, and GCC then warns about each type of
    # an anonymous namespace that a test fixture or a member uses: right for headers, not here.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_TEST AND (TARVO_SANITIZE OR TARVO_SANITIZE_THREAD))
    # The tests spend their time in the program's code, which keeps its optimization and its
    # instrumentation; their own code is compiled as fast as it can be.
    set_property(TARGET ${target} PROPERTY TARVO_TEST_CODE ON)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# tarvo_folder_sources(OUT DIR [WITH_UI | ONLY_UI]): the .cpp and .h files below DIR; by default
# those outside its ui/ folders, WITH_UI all of them, ONLY_UI those inside ui/ folders at any depth.
function(tarvo_folder_sources out dir)
  cmake_parse_arguments(ARG "WITH_UI;ONLY_UI" "" "" ${ARGN})
  # Filtered by the path below DIR, so that a clone inside a folder named ui still builds.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.cpp ${dir}/*.h)
  if(ARG_ONLY_UI)
    list(FILTER sources INCLUDE REGEX "(^|/)ui/")
  elseif(NOT ARG_WITH_UI)
    list(FILTER sources EXCLUDE REGEX "(^|/)ui/")
  endif()
  list(TRANSFORM sources PREPEND ${dir}/)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tarvo_folder_library(NAME DIR [WITH_UI_FOLDER] [LINKS ...] [PRIVATE_LINKS ...])
# Builds every .cpp below DIR (not its ui/ subfolder) into one static library. The include root
# is src/.
function(tarvo_folder_library name dir)
  cmake_parse_arguments(ARG "WITH_UI_FOLDER" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  if(ARG_WITH_UI_FOLDER)
    tarvo_folder_sources(sources ${dir} WITH_UI)
  else()
    tarvo_folder_sources(sources ${dir})
  endif()
  if(NOT sources)
    # A library whose first sources are still to come: its users already link it.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tarvo_options ${ARG_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  if(ARG_WITH_UI_FOLDER)
    tarvo_unity(${name} WIDGETS)
  else()
    tarvo_unity(${name})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tarvo_options ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# tarvo_folder_tests(NAME DIR [WIDGETS] [EXCLUDE REGEX] [SECONDS N] LINKS ...): one GoogleTest
# executable from every .cpp below DIR, less those below DIR/EXCLUDE (a regular expression); WIDGETS
# gives it a QApplication main instead of a QCoreApplication one. SECONDS is about how long the
# program runs in the sanitizer pass on one core: CTest starts the long programs first, and runs one
# of more than a minute as shards of about a minute each (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX),
# so that every core stays busy to the end of the run.
function(tarvo_folder_tests name dir)
  cmake_parse_arguments(ARG "WIDGETS;ALL" "EXCLUDE;SECONDS" "LINKS" ${ARGN})
  if(ARG_WIDGETS OR ARG_ALL)
    tarvo_folder_sources(sources ${dir} WITH_UI)
  else()
    tarvo_folder_sources(sources ${dir})
  endif()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  tarvo_unity(${name} TEST)
  if(ARG_WIDGETS)
    set(test_main tarvo_test_main_ui)
  else()
    set(test_main tarvo_test_main)
  endif()
  target_link_libraries(${name} PRIVATE tarvo_options tarvo_test_support ${test_main} ${ARG_LINKS}
    GTest::gtest GTest::gmock)

  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  math(EXPR shards "(${ARG_SECONDS} + 59) / 60")
  math(EXPR cost "${ARG_SECONDS} / ${shards}")
  set(environment "QT_QPA_PLATFORM=offscreen;TARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARVO_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(TARVO_SANITIZE)
    # The leak check at a program's end scans every thread's stack and thread-local blocks. GCC's
    # runtime (up to GCC 13) takes a thread's block of a loaded library's thread-locals that
    # happens to start 16 bytes into a page for a header of an old glibc, and reads its bounds
    # from the allocator's words before it: the scan then reads a wild address and the checker
    # ends with "Tracer caught signal 11", now and then, after every test passed. Without that
    # interception those blocks are still found and scanned as heap blocks through the thread's
    # own table of them; leaks are found as before.
    list(APPEND environment
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/qt-leaks.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")
  endif()
  if(TARVO_SANITIZE_THREAD)
    # A race ends the program at once, so that its test fails. Qt and GLib are not instrumented,
    # but what their code reads, writes and frees through the C library is checked like the
    # program's own; the suppressions file passes over the few hand-overs made wholly inside
    # them, each named with why, and nothing else.
    list(APPEND environment
      "TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/qt-races.supp")
  endif()
  if(shards EQUAL 1)
    set(tests ${name})
    add_test(NAME ${name} COMMAND ${name})
  else()
    set(tests)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      math(EXPR number "${shard} + 1")
      add_test(NAME ${name}.${number} COMMAND ${name})
      set_property(TEST ${name}.${number} PROPERTY ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
      list(APPEND tests ${name}.${number})
    endforeach()
  endif()
  # The one time limit of a test program; the test command passes none of its own.
  set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT ${environment})
  set_tests_properties(${tests} PROPERTIES COST ${cost} TIMEOUT ${TARVO_TEST_TIMEOUT})
endfunction()
