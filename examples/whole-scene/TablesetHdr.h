/*****************************************************************************
** TablesetHdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "table_set.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See TablesetOGL.c for more details.
*****************************************************************************/

#ifndef _TABLESETHDR_H
#define _TABLESETHDR_H

#include <gl\gl.h>

#define _CULL_FACE	GL_BACK
#define _MAT_FACE	GL_FRONT_AND_BACK

extern void DrawTableset(void);

extern GLfloat ambMatTableset0000[];
extern GLfloat diffMatTableset0000[];
extern GLfloat specMatTableset0000[];
extern GLfloat emissMatTableset0000[];
extern GLfloat ambMatTableset0001[];
extern GLfloat diffMatTableset0001[];
extern GLfloat specMatTableset0001[];
extern GLfloat emissMatTableset0001[];

#endif /* _TABLESETHDR_H */
