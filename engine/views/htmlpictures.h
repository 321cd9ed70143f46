// htmlpictures.h: the small picture on a function's page: the function, its callers and the
// functions it calls, one level each way, drawn by Graphviz's dot as SVG put into the page.
// Many pictures are drawn by one dot run (a file of many graphs), several runs side by side.
#pragma once
#include <string>
#include <vector>

#include "engine/views/htmlpages.h"

// The script of a page with a picture: a click on a function opens its page.
extern const char *const NEIGHBOURHOOD_SCRIPT;
// The functions of the neighbourhood: f, its callers and its callees, each once.
size_t NeighbourhoodSize(const Site &site, size_t f);
// The neighbourhood as one DOT graph named after f's page.
std::string NeighbourhoodDot(const Site &site, size_t f);
// The pictures of the functions, by position: drawn by one dot run when dot is there (run
// names the run's scratch files), else each with the sentence why there is none. A
// neighbourhood larger than the size limit gets none either.
std::vector<Picture> DrawNeighbourhoods(const Site &site, const std::vector<size_t> &functions, bool withDot,
                                        size_t run);
// dot's SVG made an element of an HTML page: what comes before <svg> dropped, its width and
// height in points given in pixels (as HTML wants them). "" when it holds no <svg>.
std::string InlineSvg(std::string_view document);
