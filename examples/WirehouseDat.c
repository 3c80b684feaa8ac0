/*****************************************************************************
** WirehouseDat.c - OpenGL C Code, File 3 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "wire_house.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See WirehouseOGL.c for more details.
*****************************************************************************/

#include <gl\gl.h>
#include "WirehouseHdr.h"

GLfloat ambMatWirehouse0000[]=
{
	0.2000, 0.2000, 0.2000, 1.0000, 0.2000, 0.2000, 0.2000, 1.0000,
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatWirehouse0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000, 1.0000,
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat specMatWirehouse0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000, 1.0000,
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatWirehouse0000[]=
{
	0.1000, 0.2500, 0.7000, 1.0000, 0.7500, 0.1500, 0.1000, 1.0000,
	0.5500, 0.3500, 0.1000, 1.0000
};
