/*****************************************************************************
** CubeHdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "cube.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See CubeOGL.c for more details.
*****************************************************************************/

#ifndef _CUBEHDR_H
#define _CUBEHDR_H

#include <gl\gl.h>

#define _CULL_FACE	GL_BACK
#define _MAT_FACE	GL_FRONT_AND_BACK

extern void DrawCube(void);

extern GLfloat ambMatCube0000[];
extern GLfloat diffMatCube0000[];
extern GLfloat specMatCube0000[];
extern GLfloat emissMatCube0000[];

#endif /* _CUBEHDR_H */
