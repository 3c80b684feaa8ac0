/*****************************************************************************
** ColourcubeHdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "colour_cube.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See ColourcubeOGL.c for more details.
*****************************************************************************/

#ifndef _COLOURCUBEHDR_H
#define _COLOURCUBEHDR_H

#include <gl\gl.h>

#define _CULL_FACE	GL_BACK
#define _MAT_FACE	GL_FRONT_AND_BACK

extern void DrawColourcube(void);

extern GLfloat ambMatColourcube0000[];
extern GLfloat diffMatColourcube0000[];
extern GLfloat specMatColourcube0000[];
extern GLfloat emissMatColourcube0000[];

#endif /* _COLOURCUBEHDR_H */
