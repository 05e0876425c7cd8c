# The help and support screen with its collapsible items, the rating sheet and the web page screens.
target_sources(tarvo_screens_account PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CustomStackView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeaderViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpScenes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RatingAlertController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StackBaseViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StackItemContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StarRatingView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebPageViewController.cpp
)

# The web engine is loaded only when a web page screen first shows a page: it lives in a plugin
# of the bundle (Contents/PlugIns), which the program does not link.
add_library(tarvo_webengine_view MODULE ${CMAKE_CURRENT_LIST_DIR}/webview/EngineWebPageView.cpp)
# Header-only pieces of platform/ only: the plugin links none of Tarvo's libraries.
target_include_directories(tarvo_webengine_view PRIVATE "${CMAKE_BINARY_DIR}/include/tarvo_screens_account"
                                                   "${CMAKE_BINARY_DIR}/include/tarvo_platform")
target_link_libraries(tarvo_webengine_view PRIVATE Qt6::WebEngineWidgets Qt6::Widgets)
set_target_properties(tarvo_webengine_view PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${TARVO_BUNDLE_DIR}/Contents/PlugIns" PREFIX "lib")
tarvo_warnings(tarvo_webengine_view)
add_dependencies(Tarvo tarvo_webengine_view)
