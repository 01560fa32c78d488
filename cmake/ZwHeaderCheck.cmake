# zw_header_check(<name> <targets>...)
# Compiles every header of the given library targets in a translation unit of
# its own, with only what the target offers its users (its own folders and
# its PUBLIC libraries): a header that needs an include it does not make, or a
# library its target links PRIVATE, fails to build. One object library
# <name>_<target> a target, part of the default build.
function(zw_header_check name)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  foreach(target IN LISTS ARGN)
    # The headers the target lists among its sources; without any, those of
    # its own folders.
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(headers)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.h$")
        get_filename_component(header ${source} ABSOLUTE BASE_DIR ${source_dir})
        list(APPEND headers ${header})
      endif()
    endforeach()
    if(NOT headers)
      get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(dir IN LISTS dirs)
        if(dir MATCHES "^${PROJECT_SOURCE_DIR}/")
          file(GLOB found CONFIGURE_DEPENDS ${dir}/*.h)
          list(APPEND headers ${found})
        endif()
      endforeach()
    endif()
    set(tsrcs)
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
      string(REPLACE "/" "_" stem ${rel})
      set(src ${out}/${target}/${stem}.cpp)
      # Included by a relative path, so that the compiler cache finds the
      # unit again when the tree is cloned into another folder.
      file(RELATIVE_PATH include ${out}/${target} ${header})
      file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${include}\"\n")
      list(APPEND tsrcs ${src})
    endforeach()
    if(tsrcs)
      add_library(${name}_${target} OBJECT ${tsrcs})
      target_link_libraries(${name}_${target} PRIVATE ${target})
      set_target_properties(${name}_${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      # The units are only compiled, never linked or run: no sanitizer code
      # and no debug info, about a fifth of their cost.
      target_compile_options(${name}_${target} PRIVATE -fno-sanitize=all -g0)
    endif()
  endforeach()
endfunction()
