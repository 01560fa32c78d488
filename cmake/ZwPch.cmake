# Precompiled Qt headers, shared: parsing Qt's headers was most of the time
# of every Qt source file. A few small donor targets each build one header
# set, and every Qt library and test program reuses one of them, so the
# precompiled files (over 100 MB each) are built and stored only a few times.
#
# GCC uses a precompiled header only where every macro it was built with is
# defined alike, so each donor defines the fewest Qt module macros its users
# all share; with -Winvalid-pch (which CMake adds) and warnings as errors a
# user that does not match fails to build instead of silently parsing again.
# Only Qt's headers are precompiled: the layers' own headers stay out, so a
# header that includes a higher layer still fails, and the header check
# (ZwHeaderCheck.cmake) compiles without them, so a header that leans on a
# Qt include it does not make still fails there.
#
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, and so does any
# compiler but GCC: the donors follow GCC's rule for macros.

set(ZW_PCH OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(ZW_PCH ON)
endif()

set(_zw_pch_core
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer>
  <QEvent> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QMutex> <QMutexLocker>
  <QObject> <QPointer> <QProcess> <QRegularExpression> <QSet> <QSettings>
  <QStandardPaths> <QString> <QStringList> <QTemporaryDir> <QThread> <QTimer>
  <QVariant> <QVector>)
set(_zw_pch_gui
  <QAction> <QApplication> <QComboBox> <QFontMetrics> <QHeaderView> <QLabel>
  <QLineEdit> <QMenu> <QMimeData> <QMouseEvent> <QPainter> <QPixmap>
  <QPushButton> <QScreen> <QScrollBar> <QStackedWidget> <QStandardItemModel>
  <QTreeWidget> <QWidget>)
# The test programs' common header brings in all of Qt Core, and of Qt Test
# all but the headers that look at the module macros not every test program
# defines alike (<QTest> itself: QT_NETWORK_LIB, ...). The programs with
# windows all define QT_GUI_LIB and QT_WIDGETS_LIB, so theirs take Qt Test's
# event and widget helpers as well.
set(_zw_pch_test
  <QtCore/QtCore> <QtTest/qttestglobal.h> <QtTest/qtestcase.h> <QtTest/qtestassert.h>
  <QtTest/qtestdata.h> <QtTest/qtesteventloop.h> <QtTest/qsignalspy.h>
  <QtTest/qbenchmark.h> <QtTest/qbenchmarkmetric.h>)
set(_zw_pch_test_gui
  <QtTest/qtestevent.h> <QtTest/qtestkeyboard.h> <QtTest/qtestmouse.h>
  <QtTest/qtesttouch.h> <QtTest/qtestsystem.h> <QtTest/qabstractitemmodeltester.h>)

# _zw_pch_donor(<name> <headers> <libs>...)
function(_zw_pch_donor name headers)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled headers' carrier.\n")
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${${headers}})
endfunction()

if(ZW_PCH)
  set(_zw_pch_gui_all ${_zw_pch_core} ${_zw_pch_gui})
  set(_zw_pch_test_gui_all ${_zw_pch_test} ${_zw_pch_gui} ${_zw_pch_test_gui})
  _zw_pch_donor(zw_pch_core _zw_pch_core Qt6::Core)
  _zw_pch_donor(zw_pch_gui _zw_pch_gui_all Qt6::Widgets)
  _zw_pch_donor(zw_pch_test _zw_pch_test Qt6::Core Qt6::Test)
  _zw_pch_donor(zw_pch_test_gui _zw_pch_test_gui_all Qt6::Widgets Qt6::Test)
  # Built as the test code that uses them is.
  target_compile_options(zw_pch_test PRIVATE ${ZW_TEST_CODE_OPTIONS})
  target_compile_options(zw_pch_test_gui PRIVATE ${ZW_TEST_CODE_OPTIONS})
endif()

# zw_use_pch(<core|gui|test|test_gui> <targets>...)
# The given targets compile with the donor's precompiled headers. core needs
# Qt Core among a target's libraries, gui Qt Widgets, test Qt Test as well.
function(zw_use_pch kind)
  if(NOT ZW_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    # A layer without sources yet is an interface library.
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM zw_pch_${kind})
    endif()
  endforeach()
endfunction()
