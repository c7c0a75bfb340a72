// The depth-of-field pass draws the same full-screen triangle as the copy pass.
#include "blit.vert"
