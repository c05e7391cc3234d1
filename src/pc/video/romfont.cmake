# The ROM fonts: tools/fontgen rasterises TrueType conversions of IBM's ROM fonts (Debian's
# fonts-pc and fonts-pc-extra) into a source of pc_video.
find_package(Freetype REQUIRED)

set(VV_ROMFONT_VGA /usr/share/fonts/pc/Px_IBM_VGA8.ttf CACHE FILEPATH "IBM VGA 8x16 ROM font as TrueType")
set(VV_ROMFONT_EGA /usr/share/fonts/pc/Px_IBM_EGA8.ttf CACHE FILEPATH "IBM EGA 8x14 ROM font as TrueType")
set(VV_ROMFONT_BIOS /usr/share/fonts/pc/Px_IBM_BIOS.ttf CACHE FILEPATH "IBM BIOS 8x8 ROM font as TrueType")

add_executable(fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
target_link_libraries(fontgen PRIVATE Freetype::Freetype)
target_include_directories(fontgen PRIVATE ${PROJECT_SOURCE_DIR}/src)

set(VV_ROMFONT_SOURCE ${VV_GENERATED_DIR}/romfont_data.cpp)
add_custom_command(
  OUTPUT ${VV_ROMFONT_SOURCE}
  COMMAND fontgen ${VV_ROMFONT_VGA} ${VV_ROMFONT_EGA} ${VV_ROMFONT_BIOS} ${VV_ROMFONT_SOURCE}
  DEPENDS fontgen ${VV_ROMFONT_VGA} ${VV_ROMFONT_EGA} ${VV_ROMFONT_BIOS}
  COMMENT "Generating the ROM fonts"
  VERBATIM)
add_custom_target(romfont_source DEPENDS ${VV_ROMFONT_SOURCE})

target_sources(pc_video PRIVATE ${VV_ROMFONT_SOURCE})
add_dependencies(pc_video romfont_source)
