# The dedicated-server screen.
target_sources(tarvo_screens_servers PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DedicatedIPController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DedicatedServerScenes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostAddressValidation.cpp
)
