#include "CindralApp.h"

int main()
{
	CindralApp* app = new CindralApp();
	app->Run();
	int status = app->ExitStatus();
	delete app;
	return status;
}
