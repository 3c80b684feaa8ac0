/*****************************************************************************
** Model Hdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "scene.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See Model.c for more details.
*****************************************************************************/

#ifndef _MODEL_HDR_H
#define _MODEL_HDR_H

#include <gl\gl.h>

#define _CULL_FACE	GL_BACK
#define _MAT_FACE	GL_FRONT_AND_BACK

extern void DrawScene(void);


#endif /* _MODEL_HDR_H */
