import { CreditCard, FileText, Receipt, UserPlus, Users } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const personnelModule: ModuleDescriptor = {
  id: 'personnel',
  route: '/personnel',
  icon: Users,
  nav: { label: 'Nómina', sub: 'Empleados y Pagos', color: 'orange', position: 11 },
  catalog: { label: 'Nomina', description: 'Empleados y pagos', category: 'management' },
  header: { title: 'Personal', subtitle: 'Control de asistencia y nomina' },
  permission: { key: 'personnel', label: 'Personal' },
  help: {
    title: 'Nómina',
    subtitle: 'Gestión de personal y pagos de la finca',
    accentColor: 'orange',
    steps: [
      {
        title: 'Registra tu personal',
        description: 'Da de alta a cada trabajador con su cargo, salario y moneda de pago.',
        icon: UserPlus,
        tip: 'El salario puede estar en bolívares, dólares o pesos.',
      },
      {
        title: 'Genera la nómina',
        description: 'Calcula los pagos del periodo con un clic, con descuentos y bonificaciones incluidos.',
        icon: Receipt,
      },
      {
        title: 'Gestión de préstamos',
        description: 'Registra adelantos y préstamos; las cuotas se descuentan solas en cada nómina.',
        icon: CreditCard,
        tip: 'El saldo pendiente de cada préstamo se ve en la ficha del trabajador.',
      },
      {
        title: 'Reportes de asistencia',
        description: 'Genera reportes de pagos y asistencia por trabajador para tus registros contables.',
        icon: FileText,
      },
    ],
  },
  level: [
    {
      table: 'personnel',
      achievements: [{ id: 'personnel', label: 'Registrar un empleado', atLeast: 1, position: 13 }],
    },
  ],
  screen: lazy(() => import('./PersonnelModule')),
};
