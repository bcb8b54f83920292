# vorn6core needs no widget, nor do the jobs, nor the vorn6 program, which loads the window
# module (vorn6-window.so) for what needs Qt Gui. The configuration fails when the core's
# link interface reaches Qt Gui or Qt Widgets, or when the jobs' or the program's reach Qt
# Gui, and the build fails when any of the core's objects refers to either: the program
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

# The jobs and the program itself run without Qt Gui: a job or the server maps none of its
# libraries, and the window and the PDF painting come from the module.
foreach(program vorn6jobs vorn6)
    vorn6_reached_targets(${program} program_reaches)
    foreach(forbidden vorn6ui vorn6print vorn6-window Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt::Gui Qt::Widgets
                      Qt::PrintSupport)
        if(forbidden IN_LIST program_reaches)
            message(FATAL_ERROR "${program} links ${forbidden}: the jobs and the vorn6 program may link no Qt Gui; "
                                "the window module does (${program_reaches})")
        endif()
    endforeach()
endforeach()

if(NOT VORN6_FUZZ)
    add_executable(vorn6core_widget_free ${CMAKE_CURRENT_LIST_DIR}/widget_free_core.cpp)
    target_link_libraries(vorn6core_widget_free PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorn6core>")
    set_target_properties(vorn6core_widget_free PROPERTIES AUTOMOC OFF)
endif()
