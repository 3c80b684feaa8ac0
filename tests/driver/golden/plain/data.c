/*****************************************************************************
** data.c - OpenGL C Code, File 3 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "scene.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See code.c for more details.
*****************************************************************************/

#include <gl\gl.h>
#include "head.h"

