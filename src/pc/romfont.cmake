# The ROM fonts: tools/fontgen turns console-data's code page 437 fonts (default8x16, and
# default8x9 whose first eight lines are the 8x8 font) into a source of pc_video.
find_package(ZLIB REQUIRED)

set(VV_FONT_8X16 /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH "8x16 console font in code page 437 order")
set(VV_FONT_8X9 /usr/share/consolefonts/default8x9.psf.gz CACHE FILEPATH "8x9 console font in code page 437 order")

add_executable(fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
target_include_directories(fontgen PRIVATE ${PROJECT_SOURCE_DIR}/src)

set(VV_ROMFONT_SOURCE ${VV_GENERATED_DIR}/romfont_data.cpp)
add_custom_command(
  OUTPUT ${VV_ROMFONT_SOURCE}
  COMMAND fontgen ${VV_FONT_8X16} ${VV_FONT_8X9} ${VV_ROMFONT_SOURCE}
  DEPENDS fontgen ${VV_FONT_8X16} ${VV_FONT_8X9}
  COMMENT "Generating the ROM fonts"
  VERBATIM)
add_custom_target(romfont_source DEPENDS ${VV_ROMFONT_SOURCE})

target_sources(pc_video PRIVATE ${VV_ROMFONT_SOURCE})
add_dependencies(pc_video romfont_source)
