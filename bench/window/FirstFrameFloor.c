/* The floor of a start without files: the same first frame with nothing of
 * Cindral in it. SDL's video started as the display module starts it, a
 * hidden window of the main window's size made, shown and given one frame,
 * then the events waited for until SIGTERM or SIGKILL. Built twice: plain,
 * and with FLOOR_TEXT, which also draws the drop box's label with SDL2_ttf
 * and DejaVu Sans at 12 pixels, as the first frame does. */
#include <SDL.h>
#ifdef FLOOR_TEXT
#include <SDL_ttf.h>
#endif

#include <stdio.h>

int
main(void)
{
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
		return 1;
	}
	SDL_Window* window = SDL_CreateWindow("Floor", 300, 200, 337, 183, SDL_WINDOW_HIDDEN);
	if (window == NULL) {
		fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
		return 1;
	}
	SDL_ShowWindow(window);
	SDL_Surface* surface = SDL_GetWindowSurface(window);
	SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 216, 216, 216));
#ifdef FLOOR_TEXT
	if (TTF_Init() == 0) {
		TTF_Font* font = TTF_OpenFont(FLOOR_FONT, 12);
		if (font != NULL) {
			SDL_Color black = {0, 0, 0, 255};
			SDL_Surface* label = TTF_RenderUTF8_Blended(font, "Drop App or Script here", black);
			SDL_Rect place = {16, 30, 0, 0};
			if (label != NULL)
				SDL_BlitSurface(label, NULL, surface, &place);
			SDL_FreeSurface(label);
		}
	}
#endif
	SDL_UpdateWindowSurface(window);
	SDL_Event event;
	while (SDL_WaitEvent(&event))
		if (event.type == SDL_QUIT)
			break;
	SDL_Quit();
	return 0;
}
