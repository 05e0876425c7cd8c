# The settings screen.
target_sources(tarvo_screens_account PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SettingViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsScenes.cpp
)
