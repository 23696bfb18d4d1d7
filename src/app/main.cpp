// zrplay: the player and card manager for a car camera's SD cards.
#include "app/CZRPLAYApp.h"

int main(int argc, char** argv) { return app::theApp.Run(argc, argv); }
