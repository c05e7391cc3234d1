# vv_install_demo_pack(FOLDER LIST DESTINATION): installs the files that LIST names (one
# path a line below FOLDER, # starts a comment) from FOLDER into DESTINATION, and nothing
# else FOLDER holds: screenshots, recordings or art a user left there stay out.
function(vv_install_demo_pack folder list destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} files REGEX "^[^#]")
  foreach(file ${files})
    if(NOT EXISTS ${folder}/${file})
      message(FATAL_ERROR "${folder}/${file} is missing (listed in ${list})")
    endif()
    get_filename_component(subfolder ${file} DIRECTORY)
    install(FILES ${folder}/${file} DESTINATION ${destination}/${subfolder})
  endforeach()
endfunction()
