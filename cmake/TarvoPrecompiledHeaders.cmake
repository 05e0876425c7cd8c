# Precompiled headers: parsing Qt's headers (and GoogleTest's, in the test programs) was most of the
# time of nearly every compile. Four sets are precompiled once each, by a small carrier target, and
# reused by every target of their kind:
#   core          Qt Core and the standard library  (libraries and programs without widgets)
#   widgets       core + Qt Gui and Qt Widgets      (the toolkit, the shell, the screens, the program)
#   test_core     core + GoogleTest                 (test programs without widgets)
#   test_widgets  widgets + GoogleTest              (widget test programs)
# Only third-party headers are precompiled, so the layers' include rules hold as before; the one
# header of ours in a set, the test sets' printers of Qt values (tests/support/QtValuePrinters.h),
# includes third-party headers alone, and its set is where every test source gets it before its own
# code (a forced include of it could not come first: the compiler takes a precompiled set only as the
# first thing a source includes). Each carrier links exactly the Qt modules whose headers its set holds: a consumer with the
# same compile options then always accepts the precompiled set (the compiler refuses one made with
# other macros, and -Winvalid-pch makes that an error under -Werror, so a mismatch cannot pass
# unnoticed).
#
# TARVO_PRECOMPILED_HEADERS=OFF builds without them (to check that each file includes what it uses).

option(TARVO_PRECOMPILED_HEADERS "Precompile the Qt and GoogleTest headers" ON)

set(_tarvo_pch_core
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QList> <QLoggingCategory> <QMap> <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl>
    <QVariant> <QVariantMap>)
set(_tarvo_pch_widgets
    <QColor> <QDialog> <QEvent> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit> <QMainWindow> <QPainter>
    <QPushButton> <QStackedWidget> <QTableWidget> <QVBoxLayout> <QWidget>)
set(_tarvo_pch_test <gtest/gtest.h> <QTemporaryDir>)
set(_tarvo_pch_test_printers_dir "${CMAKE_SOURCE_DIR}/tests/support")

function(_tarvo_pch_carrier kind)
    set(source "${CMAKE_BINARY_DIR}/pch/${kind}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Carries the precompiled ${kind} headers.\n")
    add_library(tarvo_pch_${kind} OBJECT "${source}")
    target_precompile_headers(tarvo_pch_${kind} PRIVATE ${ARGN})
    set_target_properties(tarvo_pch_${kind} PROPERTIES AUTOMOC OFF)
    tarvo_warnings(tarvo_pch_${kind})
endfunction()

if(TARVO_PRECOMPILED_HEADERS)
    # Some libraries ask for -pthread and others do not; it defines a macro that the headers test, so
    # every file is compiled with it to keep one precompiled set valid for all.
    add_compile_options(-pthread)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Without the headers' time stamps inside, a precompiled set that the compiler cache serves
        # from another clone is still accepted.
        add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    endif()
    _tarvo_pch_carrier(core ${_tarvo_pch_core})
    target_link_libraries(tarvo_pch_core PRIVATE Qt6::Core)
    _tarvo_pch_carrier(widgets ${_tarvo_pch_core} ${_tarvo_pch_widgets})
    target_link_libraries(tarvo_pch_widgets PRIVATE Qt6::Widgets)
    _tarvo_pch_carrier(test_core ${_tarvo_pch_core} ${_tarvo_pch_test} <QtValuePrinters.h>)
    target_link_libraries(tarvo_pch_test_core PRIVATE Qt6::Core GTest::gtest)
    _tarvo_pch_carrier(test_widgets ${_tarvo_pch_core} ${_tarvo_pch_widgets} ${_tarvo_pch_test}
                       <QtGuiValuePrinters.h>)
    target_link_libraries(tarvo_pch_test_widgets PRIVATE Qt6::Widgets GTest::gtest)
    target_include_directories(tarvo_pch_test_core PRIVATE "${_tarvo_pch_test_printers_dir}")
    target_include_directories(tarvo_pch_test_widgets PRIVATE "${_tarvo_pch_test_printers_dir}")
endif()

# tarvo_precompiled_headers(<kind> <target>...): the targets use the precompiled set of <kind>.
function(tarvo_precompiled_headers kind)
    if(NOT TARVO_PRECOMPILED_HEADERS)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM tarvo_pch_${kind})
    endforeach()
endfunction()
