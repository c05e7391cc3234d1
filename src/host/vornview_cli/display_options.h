// The render's font, scale and aspect options (--codepage, --scale, --aspect, --no-aspect)
// and --info, beside render_cli.cpp's own.
#pragma once
#include <string>
#include <vector>

#include "host/render/render.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace app {

void addDisplayOptions(CLI::App& cli, const char* group, std::vector<CLI::Option*>& options);
// The options given, into the render's.
void applyDisplayOptions(render::RenderOptions& options);
// The window's --scale, given with --render (the PNG enlarged N times).
void takeRenderScale(int scale);
extern const char* const renderScaleHelp;

// --info FILE: the file's SAUCE record for people, and how the render would show it.
void addInfoOption(CLI::App& cli, const char* group);
bool infoChosen();
// Exit 0, or 1 when the file cannot be read.
int runInfo(const char* programName);
// The text --info prints for a file; false with the reason when it cannot be read.
bool describeFile(const std::string& path, const render::RenderOptions& options, std::string& text,
                  std::string& error);

}  // namespace app
