# Each library exposes its own headers and nothing else: tarvo_expose_headers() gives a library an
# include root of its own (in the build tree) holding links to the headers of the folders it owns.
# A file sees "folder/Header.h" only when its library owns that folder or links the library that
# does, so an include against the layers does not compile:
#   platform <- outside/text <- api (api/analytics) <- store <- vpn (vpn/tunnelsdk) <- app core
#   <- ui, app/shell <- screens <- app/main and the program
# and beside them outside/markup (under ui) and outside/picture (under the screens), which see
# outside/text and Qt alone.
# Nothing puts the source root itself on an include path.
function(tarvo_expose_headers target)
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    file(REMOVE_RECURSE "${root}")
    foreach(folder IN LISTS ARGN)
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
        foreach(header IN LISTS headers)
            get_filename_component(directory "${root}/${header}" DIRECTORY)
            file(MAKE_DIRECTORY "${directory}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${header}" "${root}/${header}" SYMBOLIC)
        endforeach()
    endforeach()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
