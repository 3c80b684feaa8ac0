/*****************************************************************************
** WirehouseHdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "wire_house.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See WirehouseOGL.c for more details.
*****************************************************************************/

#ifndef _WIREHOUSEHDR_H
#define _WIREHOUSEHDR_H

#include <gl\gl.h>

#define _CULL_FACE	GL_BACK
#define _MAT_FACE	GL_FRONT_AND_BACK

extern void DrawWirehouse(void);

extern GLfloat ambMatWirehouse0000[];
extern GLfloat diffMatWirehouse0000[];
extern GLfloat specMatWirehouse0000[];
extern GLfloat emissMatWirehouse0000[];

#endif /* _WIREHOUSEHDR_H */
