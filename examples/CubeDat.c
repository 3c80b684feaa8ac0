/*****************************************************************************
** CubeDat.c - OpenGL C Code, File 3 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "cube.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See CubeOGL.c for more details.
*****************************************************************************/

#include <gl\gl.h>
#include "CubeHdr.h"

GLfloat ambMatCube0000[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatCube0000[]=
{
	0.8000, 0.2000, 0.1000, 1.0000
};
GLfloat specMatCube0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatCube0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
