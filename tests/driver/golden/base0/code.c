/*****************************************************************************
** code.c - OpenGL C Code, File 1 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "scene.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	The following command line switches were applied:
**	-b0
*****************************************************************************/

#include <gl\gl.h>
#include "head.h"

void DrawScene(void)
{
glPushAttrib(GL_ALL_ATTRIB_BITS);
/*** The following lines have been inserted by Meshcode V1.0 ***/
glEnable(GL_NORMALIZE);
glCullFace(_CULL_FACE);
glEnable(GL_CULL_FACE);
glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
glEnable(GL_BLEND);
/*** End of insert *********************************************/
/*** The following lines have been inserted by Meshcode V1.0 ***/
glDisable(GL_BLEND);
glDisable(GL_CULL_FACE);
glDisable(GL_NORMALIZE);
/*** End of insert *********************************************/
glPopAttrib();
}
