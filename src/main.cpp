// Glimmerholt: start-up. The window and the loop arrive with the platform layer.
int main(int, char**) { return 0; }
