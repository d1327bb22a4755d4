import { Calendar, CalendarCheck, ClipboardList, SquareCheckBig } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const activitiesModule: ModuleDescriptor = {
  id: 'activities',
  route: '/activities',
  icon: CalendarCheck,
  nav: { label: 'Actividades', sub: 'Calendario de Tareas', color: 'lime', position: 9 },
  catalog: {
    label: 'Actividades',
    description: 'Calendario con checklist de tareas',
    category: 'management',
  },
  header: { title: 'Actividades', subtitle: 'Calendario de tareas' },
  permission: { key: 'activities', label: 'Actividades' },
  help: {
    title: 'Actividades',
    subtitle: 'Planificación y seguimiento de tareas de la finca',
    accentColor: 'lime',
    steps: [
      {
        title: 'Crea tareas y actividades',
        description: 'Planifica vacunaciones, arreglos de cercas o cualquier labor, con fecha y responsable.',
        icon: ClipboardList,
        tip: 'Asigna cada tarea a una persona del personal para saber quién la hace.',
      },
      {
        title: 'Marca tareas completadas',
        description: 'Tilda cada tarea al terminarla; las pendientes quedan a la vista hasta que se hagan.',
        icon: SquareCheckBig,
      },
      {
        title: 'Vista de calendario mensual',
        description: 'Mira todas las actividades del mes en un calendario para repartir el trabajo.',
        icon: Calendar,
        tip: 'Arrastra una tarea a otro día para reprogramarla.',
      },
    ],
  },
  level: [
    {
      table: 'activities',
      achievements: [{ id: 'activity', label: 'Crear una actividad', atLeast: 1, position: 12 }],
    },
  ],
  screen: lazy(() => import('./ActivitiesScreen')),
};
