/*****************************************************************************
** LodtreeDat.c - OpenGL C Code, File 3 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "lod_tree.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See LodtreeOGL.c for more details.
*****************************************************************************/

#include <gl\gl.h>
#include "LodtreeHdr.h"

GLfloat ambMatLodtree0000[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatLodtree0000[]=
{
	0.4500, 0.3000, 0.1500, 1.0000
};
GLfloat specMatLodtree0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatLodtree0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatLodtree0001[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatLodtree0001[]=
{
	0.2000, 0.5500, 0.2000, 1.0000
};
GLfloat specMatLodtree0001[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatLodtree0001[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatLodtree0002[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatLodtree0002[]=
{
	0.2500, 0.6200, 0.2500, 1.0000
};
GLfloat specMatLodtree0002[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatLodtree0002[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatLodtree0003[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatLodtree0003[]=
{
	0.3000, 0.7000, 0.3000, 1.0000
};
GLfloat specMatLodtree0003[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatLodtree0003[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
