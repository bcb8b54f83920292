# vorn6core needs no widget, nor do the jobs. The configuration fails when its link interface reaches Qt Gui
# or Qt Widgets, and the build fails when any of its objects refers to either: the program
# vorn6core_widget_free links every object of the library with nothing but the library's
# own link interface, so such a reference is left undefined.

function(vorn6_reached_targets target out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(links ${current} ${property})
            if(links)
                # Names inside generator expressions ($<LINK_ONLY:Qt6::Core>) count too.
                string(REGEX REPLACE "\\$<[A-Z_]+:|[>,]" ";" names "${links}")
                foreach(name IN LISTS names)
                    if(name MATCHES "^Qt6?::" OR TARGET ${name})
                        list(APPEND pending ${name})
                    endif()
                endforeach()
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

vorn6_reached_targets(vorn6core core_reaches)
foreach(forbidden Qt6::Gui Qt6::Widgets Qt::Gui Qt::Widgets)
    if(forbidden IN_LIST core_reaches)
        message(FATAL_ERROR "vorn6core links ${forbidden}: the core may link Qt Core, Network and "
                            "SerialPort only (${core_reaches})")
    endif()
endforeach()

# The jobs run without a window: vorn6jobs reaches neither the window face nor Qt Widgets (Qt
# Gui only through vorn6print, for export --pdf).
vorn6_reached_targets(vorn6jobs jobs_reach)
foreach(forbidden vorn6ui Qt6::Widgets Qt::Widgets)
    if(forbidden IN_LIST jobs_reach)
        message(FATAL_ERROR "vorn6jobs links ${forbidden}: the jobs may not need a window (${jobs_reach})")
    endif()
endforeach()

if(NOT VORN6_FUZZ)
    add_executable(vorn6core_widget_free ${CMAKE_CURRENT_LIST_DIR}/widget_free_core.cpp)
    target_link_libraries(vorn6core_widget_free PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn6core>")
    set_target_properties(vorn6core_widget_free PROPERTIES AUTOMOC OFF)
endif()
