# zw_app_program(<name> SOURCES <files>... PLATFORM <qpa> LIBS <libs>...
#                [PATHS <NAME>=<path>...] [DEPENDS <targets>...]
#                [ENV <VAR=value>...] [LAUNCHER <command>...])
# A test program that runs the real tray program's window in its own
# process, over a program folder (log on) and XDG folders of the calling
# folder's build folder (the test main gives each run its temporary folder): one executable with the test main, the app tests'
# helpers and reply fixtures, built after ZwTray, plugscout and the files
# beside ZwTray, and one CTest entry of that name running it under the Qt
# platform <qpa> (through LAUNCHER, such as xvfb-run, when given). ENV adds
# to the entry's environment.
function(zw_app_program name)
  cmake_parse_arguments(ARG "" "PLATFORM" "SOURCES;LIBS;PATHS;DEPENDS;ENV;LAUNCHER" ${ARGN})
  set(program_dir ${CMAKE_CURRENT_BINARY_DIR}/program)
  file(MAKE_DIRECTORY ${program_dir})
  file(WRITE ${program_dir}/msg.ini "[DEBUG]\nLOG_LEVEL=2\n")
  set(xdg ${CMAKE_CURRENT_BINARY_DIR}/xdg)
  file(MAKE_DIRECTORY ${xdg}/config ${xdg}/data)

  zw_test_main(main GUI)
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/app
    ${PROJECT_SOURCE_DIR}/tests/zeplib/facade ${PROJECT_SOURCE_DIR}/tests/control)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets Qt6::Sql)
  target_compile_definitions(${name} PRIVATE ZW_TEST_GUI=1)
  target_link_libraries(${name} PRIVATE ${main})
  zw_use_pch(test_gui ${name})
  zw_test_paths(${name} ${ARG_PATHS})
  add_dependencies(${name} ZwTray plugscout zwtray_files ${ARG_DEPENDS})

  add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}>)
  set(env "QT_QPA_PLATFORM=${ARG_PLATFORM}" "ZW_PROGRAM_DIR=${program_dir}"
    "XDG_CONFIG_HOME=${xdg}/config" "XDG_DATA_HOME=${xdg}/data" ${ARG_ENV} ${ZW_TEST_WATCHDOG}
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ZW_TEST_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
