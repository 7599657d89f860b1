#include "CindralApp.h"

int main()
{
	new CindralApp();
	be_app->Run();
	delete be_app;
	return 0;
}
