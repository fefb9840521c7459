# tarnek.exe as a Windows program: the GUI subsystem (no console opens beside
# it; the entry stays `main`), its manifest, icon and version resources made
# from the project version, and in an optimised build the file stripped with
# its debug information kept beside it as tarnek.exe.debug.
enable_language(RC)

function(tarnek_windows_program target)
  set(version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
                    ${PROJECT_VERSION_TWEAK})
  set(quad "")
  foreach(index RANGE 0 3)
    list(LENGTH version_parts count)
    set(part 0)
    if(index LESS count)
      list(GET version_parts ${index} part)
      if(part STREQUAL "")
        set(part 0)
      endif()
    endif()
    list(APPEND quad ${part})
  endforeach()
  list(JOIN quad "." TARNEK_VERSION_QUAD)
  list(JOIN quad "," TARNEK_VERSION_COMMAS)

  set(resources ${PROJECT_BINARY_DIR}/windows-resources)
  set(TARNEK_MANIFEST ${resources}/tarnek.manifest)
  set(TARNEK_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/tarnek.ico)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/tarnek.manifest.in ${TARNEK_MANIFEST}
                 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/tarnek.rc.in ${resources}/tarnek.rc @ONLY)
  target_sources(${target} PRIVATE ${resources}/tarnek.rc)
  set_source_files_properties(${resources}/tarnek.rc PROPERTIES
    OBJECT_DEPENDS "${TARNEK_MANIFEST};${TARNEK_ICON}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)

  tarnek_windows_strip(${target})
endfunction()

# In an optimised build the program is stripped, its debug information kept
# beside it as <program>.exe.debug: the debug file first, then the stripped
# program pointing to it by name and checksum. For tarnek.exe and the console
# programs tarnek-plan.exe and tarnek-term.exe alike.
function(tarnek_windows_strip target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    if(NOT CMAKE_OBJCOPY)
      message(FATAL_ERROR "objcopy not found: needed to strip ${target}")
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
              $<TARGET_FILE_NAME:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-all
              --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
              $<TARGET_FILE_NAME:${target}>
      WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
      COMMENT "Stripping ${target}, its debug information kept in a file beside it"
      VERBATIM)
  endif()
endfunction()
