# Qt's meta-object compiler runs for a target only where the target declares Qt classes (Q_OBJECT,
# Q_GADGET, Q_NAMESPACE) in the files it scans: its sources and the header beside each source.
# Otherwise it writes an empty file that would still be compiled, with the precompiled headers, for
# every such program (the test programs, the fuzz targets, the benchmarks).

# tarvo_declares_meta_objects(<file> <variable>): sets <variable> to whether <file> declares Qt
# classes, which the meta-object compiler must read.
function(tarvo_declares_meta_objects file variable)
    set(found "")
    if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
        file(STRINGS "${file}" found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    endif()
    if(found)
        set(${variable} TRUE PARENT_SCOPE)
    else()
        set(${variable} FALSE PARENT_SCOPE)
    endif()
endfunction()

# tarvo_meta_objects_where_declared(<target>...)
function(tarvo_meta_objects_where_declared)
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        set(any FALSE)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
            set(scanned "${path}")
            if(path MATCHES "\\.cpp$")
                string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
                list(APPEND scanned "${header}")
            endif()
            foreach(file IN LISTS scanned)
                tarvo_declares_meta_objects("${file}" declares)
                if(declares)
                    set(any TRUE)
                endif()
            endforeach()
        endforeach()
        if(NOT any)
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
endfunction()
