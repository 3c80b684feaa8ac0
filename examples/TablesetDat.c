/*****************************************************************************
** TablesetDat.c - OpenGL C Code, File 3 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "table_set.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See TablesetOGL.c for more details.
*****************************************************************************/

#include <gl\gl.h>
#include "TablesetHdr.h"

GLfloat ambMatTableset0000[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatTableset0000[]=
{
	0.5500, 0.3500, 0.1500, 1.0000
};
GLfloat specMatTableset0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatTableset0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatTableset0001[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatTableset0001[]=
{
	0.2000, 0.3000, 0.6000, 1.0000
};
GLfloat specMatTableset0001[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatTableset0001[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
