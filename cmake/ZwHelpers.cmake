# Small helpers shared by every folder's CMakeLists.txt.

# zw_layer(<target> [QT] [DIRS <folders>...] [PUBLIC <libs>...] [PRIVATE <libs>...])
# A static library made of the *.cpp and *.c files of the given folders (the
# calling folder by default) and, with QT, their moc/uic/rcc inputs. PUBLIC
# lists what the layer's headers include, PRIVATE what only its sources use,
# so a layer above sees no header of a library it does not link itself. A
# layer without sources yet becomes an interface library so the layers above
# it still configure.
function(zw_layer target)
  cmake_parse_arguments(ARG "QT" "" "DIRS;DEPS;PUBLIC;PRIVATE;SOURCES" ${ARGN})
  # DEPS: the older spelling of PUBLIC.
  list(APPEND ARG_PUBLIC ${ARG_DEPS})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(srcs ${ARG_SOURCES})
  set(incs)
  foreach(dir IN LISTS ARG_DIRS)
    get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND incs ${abs})
    file(GLOB found CONFIGURE_DEPENDS ${abs}/*.cpp ${abs}/*.c)
    list(APPEND srcs ${found})
    if(ARG_QT)
      file(GLOB found CONFIGURE_DEPENDS ${abs}/*.h ${abs}/*.qrc)
      list(APPEND srcs ${found})
    endif()
  endforeach()
  if(srcs)
    _zw_batches(units ${target} ${ZW_LIBRARY_BATCH_SIZE} ${srcs})
    add_library(${target} STATIC ${units} ${srcs})
    target_include_directories(${target} PUBLIC ${incs})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_QT)
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
        AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/gui/forms)
      # As for the test programs: a header added to the layer gets its moc
      # file only when moc's stamp goes with the old file list.
      set(listing ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
      set(old_listing "")
      if(EXISTS ${listing})
        file(READ ${listing} old_listing)
      endif()
      if(NOT old_listing STREQUAL "${srcs}")
        file(WRITE ${listing} "${srcs}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
      endif()
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${incs})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
  endif()
endfunction()

# zw_test_paths(<target> <NAME>=<path>...)
# The folders and programs of the build a test program uses, written beside
# it as <program>.paths and read at run time through zwtest::path()
# (tests/support/zwtestpaths.h). As compile definitions they would tie every test
# object to the clone's folder, and a clone elsewhere would miss the compiler
# cache. Paths may be generator expressions ($<TARGET_FILE:...>).
# Every paths file also holds the paths of the test-support libraries
# (zw_support_paths), which any program may link.
function(zw_test_paths target)
  get_target_property(written ${target} ZW_TEST_PATHS_FILE)
  if(NOT written)
    file(GENERATE OUTPUT $<TARGET_FILE:${target}>.paths
      CONTENT "$<JOIN:$<REMOVE_DUPLICATES:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},ZW_TEST_PATHS>>>,\n>\n")
    set_property(TARGET ${target} PROPERTY ZW_TEST_PATHS_FILE ON)
    get_property(support GLOBAL PROPERTY ZW_SUPPORT_PATHS)
    set_property(TARGET ${target} APPEND PROPERTY ZW_TEST_PATHS ${support})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY ZW_TEST_PATHS ${ARGN})
endfunction()

# zw_support_paths(<NAME>=<path>...)
# Paths a test-support library reads through zwtest::path(), written into
# the paths file of every program set up after it (test programs and the
# benchmarks that call zw_test_paths).
function(zw_support_paths)
  set_property(GLOBAL APPEND PROPERTY ZW_SUPPORT_PATHS ${ARGN})
endfunction()

# The guards against a hang that every CTest entry has: its own time limit
# and, in its environment, QtTest's limit for one test function (300 s by
# default), half the entry's so a hung function still shows where it hung.
# Both leave room for a machine loaded twice over, where the longest entries
# take ten minutes and a function of many small synced writes five.
set(ZW_TEST_TIMEOUT 1800)
set(ZW_TEST_WATCHDOG "QTEST_FUNCTION_TIMEOUT=900000")

# One CTest entry <test> running <program> with the test environment, the
# class selection and env (the ARGN; "@PART@" in them becomes <tag>).
function(_zw_test_entry test program tag selection cost)
  set(env ${ARGN})
  if(selection)
    list(PREPEND env "${selection}")
  endif()
  string(REPLACE "@PART@" "${tag}" env "${env}")
  add_test(NAME ${test} COMMAND ${program})
  if(cost)
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endif()
  set_tests_properties(${test} PROPERTIES
    TIMEOUT ${ZW_TEST_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ZW_TEST_WATCHDOG};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;${env}")
endfunction()

# zw_test_main(<var> [GUI]): the test main (tests/support/zwtestmain.cpp) as
# an object library for the programs to link, built once for the programs
# with windows and once for the others rather than once for every program.
function(zw_test_main var)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  if(ARG_GUI)
    set(lib zw_testmain_gui)
  else()
    set(lib zw_testmain)
  endif()
  if(NOT TARGET ${lib})
    add_library(${lib} OBJECT ${PROJECT_SOURCE_DIR}/tests/support/zwtestmain.cpp)
    target_include_directories(${lib} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${lib} PRIVATE Qt6::Test Qt6::Core)
    if(ARG_GUI)
      target_link_libraries(${lib} PRIVATE Qt6::Widgets)
      target_compile_definitions(${lib} PRIVATE ZW_TEST_GUI=1)
      zw_use_pch(test_gui ${lib})
    else()
      zw_use_pch(test ${lib})
    endif()
  endif()
  set(${var} ${lib} PARENT_SCOPE)
endfunction()

# The test programs' and the libraries' files are compiled in batches of
# this many (0 or 1: each on its own), as each compile loads the
# precompiled header, over 200 MB, anew and parses the layers' headers
# again. Of 4, 8 and 16, 16 took the least CPU time for the tests; for the
# libraries 8 took half the time of none, 4 two thirds.
set(ZW_TEST_BATCH_SIZE 16 CACHE STRING "Test files compiled together in one unit")
set(ZW_LIBRARY_BATCH_SIZE 8 CACHE STRING "Library files compiled together in one unit")
# Files compiled on their own, as each clashes with a file batched with it:
# the library files' local helpers and constants of the same names
# (utf8(), kFileTimeOfEpoch, kSyncColumn, ...), the record and query tests'
# names (ContactId, u16, ...) made ambiguous by another file's
# using-directive, the sync tests' sqlite3() (synctest.h, used through a
# using-directive) with the type of <sqlite3.h>, a metatype two files
# declare. tools/batchcheck.py shows that batching changes no function of
# the libraries.
set(_zw_batch_alone
  app/ZW2MainDlgMenus.cpp
  app/ZWRegisterPNDForm.cpp
  control/ZWCtrlMgrAccount.cpp
  control/ZWCtrlMgrAddressBook.cpp
  control/ZWCtrlMgrMileage.cpp
  control/ZWCtrlMgrPurchase.cpp
  control/ZWCtrlMgrWebCheck.cpp
  gui/addressbook/ZWAddressBookWidgetSave.cpp
  gui/addressbook/ZWTreeWidget.cpp
  gui/addressbook/ZWTreeWidgetDrag.cpp
  gui/device/ZWDeviceWidget.cpp
  gui/dialogs/ZWUpdatingDlg.cpp
  zeplib/addressbook/zepAbxParser.cpp
  zeplib/addressbook/zepAddressAbItemXml.cpp
  zeplib/addressbook/zepAddressBook.cpp
  zeplib/addressbook/zepXMLAddressBook.cpp
  zeplib/facade/zepLib2Web.cpp
  tests/Uds-Source/udsapi/tst_Records.cpp
  tests/Uds-Source/udsapi/tst_Rowsets.cpp
  tests/Uds-Source/udsapi/tst_contextMaintenance.cpp
  tests/Uds-Source/udsapi/tst_edbRowsets.cpp
  tests/Uds-Source/udsapi/tst_extractor.cpp
  tests/Uds-Source/udsapi/tst_oqlEvalContext.cpp
  tests/Uds-Source/udsapi/tst_oqlIndexChoice.cpp
  tests/gui/addressbook/tst_absave.cpp
  tests/gui/addressbook/tst_absync.cpp
  tests/gui/addressbook/tst_syncflow.cpp
  tests/gui/addressbook/tst_syncforms.cpp
  tests/gui/addressbook/tst_syncrun.cpp
  tests/zeplib/facade/tst_zepLib2Web.cpp)

# _zw_batches(<var> <target> <size> <sources>...): the given .cpp files, but
# those of _zw_batch_alone, grouped <size> to a unit. <var> is the list of
# units; the files in them are compiled only there. A unit includes its
# files by name, found through the target's include path (each folder of
# the files is on it), so that it reads the same in a clone in another
# folder and the compiler cache serves it there too: CMake's UNITY_BUILD
# names them by absolute path.
function(_zw_batches var target size)
  set(batched)
  if(size GREATER 1)
    foreach(src IN LISTS ARGN)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      if(src MATCHES "\\.cpp$" AND NOT rel IN_LIST _zw_batch_alone)
        list(APPEND batched ${src})
      endif()
    endforeach()
  endif()
  if(NOT batched)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC takes an included file for a header, and a class that holds a type
  # of the file's anonymous namespace for one that breaks the
  # one-definition rule.
  string(CONCAT head "// Files compiled as one unit (cmake/ZwHelpers.cmake).\n"
    "#if defined(__GNUC__) && !defined(__clang__)\n"
    "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n"
    "#endif\n")
  set(content "${head}")
  set(units)
  set(n 0)
  list(LENGTH batched total)
  foreach(src IN LISTS batched)
    get_filename_component(file ${src} NAME)
    string(APPEND content "#include \"${file}\"\n")
    math(EXPR n "${n} + 1")
    math(EXPR rest "${n} % ${size}")
    if(rest EQUAL 0 OR n EQUAL total)
      list(LENGTH units index)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
      list(APPEND units ${unit})
      set(content "${head}")
    endif()
  endforeach()
  set(${var} ${units} PARENT_SCOPE)
endfunction()

# zw_test_program(<name> [GUI] LIBS <libs>... [ENV <VAR=value>...] [COST <seconds>]
#                  [PARTS <tag>=<Class>[,<Class>...]...])
# One QtTest program per source folder: every tst_*.cpp of the calling folder,
# each holding test classes registered with ZW_TEST, run by one main. COST, the
# program's rough run time, lets CTest start the long programs first in a
# fresh build folder, which has no timings of its own yet. PARTS registers the
# program as one CTest entry <name>_<tag> per group of classes and <name>_rest
# for all other classes, so that CTest runs them side by side; "@PART@" in an
# ENV value becomes the entry's tag (scratch folders of its own).
function(zw_test_program name)
  cmake_parse_arguments(ARG "GUI" "COST" "LIBS;ENV;SOURCES;PARTS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(APPEND srcs ${ARG_SOURCES})
  if(NOT srcs)
    return()
  endif()
  set(tests)
  foreach(src IN LISTS srcs)
    get_filename_component(dir ${src} DIRECTORY)
    if(dir STREQUAL CMAKE_CURRENT_SOURCE_DIR AND src MATCHES "/tst_[^/]*\\.cpp$")
      list(APPEND tests ${src})
    endif()
  endforeach()
  _zw_batches(units ${name} ${ZW_TEST_BATCH_SIZE} ${tests})
  add_executable(${name} ${units} ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  # When the set of test files changes, drop moc's stamp so that a newly
  # added file gets its "<file>.moc" (moc's depfile only lists the old files).
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(old_listing "")
  if(EXISTS ${listing})
    file(READ ${listing} old_listing)
  endif()
  if(NOT old_listing STREQUAL "${srcs}")
    file(WRITE ${listing} "${srcs}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Core ${ARG_LIBS})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE ZW_TEST_GUI=1)
    zw_test_main(main GUI)
    zw_use_pch(test_gui ${name})
  else()
    zw_test_main(main)
    zw_use_pch(test ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${main})
  zw_test_paths(${name}
    "ZW_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "ZW_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures"
    "ZW_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(NOT ARG_PARTS)
    _zw_test_entry(${name} ${name} ${name} "" "${ARG_COST}" ${ARG_ENV})
    return()
  endif()
  set(listed "")
  foreach(part ${ARG_PARTS})
    string(REGEX MATCH "^[^=]*" tag "${part}")
    string(REGEX REPLACE "^[^=]*=" "" classes "${part}")
    _zw_test_entry(${name}_${tag} ${name} ${tag} "ZW_TEST_CLASS=${classes}" "${ARG_COST}" ${ARG_ENV})
    list(APPEND listed ${classes})
  endforeach()
  string(JOIN "," skip ${listed})
  _zw_test_entry(${name}_rest ${name} rest "ZW_TEST_SKIP_CLASS=${skip}" "${ARG_COST}" ${ARG_ENV})
endfunction()

# zw_test_part_folders(<var> <tag>=<classes>...): for each part of a
# zw_test_program PARTS list and for "rest", the scratch folder <build>/<tag>
# with program/ (log on), xdg/config and xdg/data. <var> is that folder
# with "@PART@" for the tag, for the program's ENV.
function(zw_test_part_folders var)
  set(tags rest)
  foreach(part ${ARGN})
    string(REGEX REPLACE "=.*" "" tag "${part}")
    list(APPEND tags ${tag})
  endforeach()
  foreach(tag ${tags})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${tag})
    file(MAKE_DIRECTORY ${dir}/program ${dir}/xdg/config ${dir}/xdg/data)
    file(WRITE ${dir}/program/msg.ini "[DEBUG]\nLOG_LEVEL=2\n")
  endforeach()
  set(${var} ${CMAKE_CURRENT_BINARY_DIR}/@PART@ PARENT_SCOPE)
endfunction()

# zw_faketime_run(<run> <zone-var> <moment-var> <tag-var>): the parts of a
# test run "Zone/City=YYYY-MM-DD hh:mm:ss" under libfaketime (Debian
# package faketime), whose library ZW_FAKETIME_LIB names (false when it is
# missing); the tag is the zone with "_" for "/".
find_library(ZW_FAKETIME_LIB NAMES libfaketime.so.1
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/faketime /usr/lib/faketime NO_DEFAULT_PATH)
function(zw_faketime_run run zone_var moment_var tag_var)
  string(REPLACE "=" ";" parts "${run}")
  list(GET parts 0 zone)
  list(GET parts 1 moment)
  string(REPLACE "/" "_" tag ${zone})
  set(${zone_var} ${zone} PARENT_SCOPE)
  set(${moment_var} ${moment} PARENT_SCOPE)
  set(${tag_var} ${tag} PARENT_SCOPE)
endfunction()
