import { activitiesModule } from '@/modules/ActivitiesModule/module';
import { cebaModule } from '@/modules/CebaModule/module';
import { documentsModule } from '@/modules/DocumentsModule/module';
import { genealogyModule } from '@/modules/GenealogyModule/module';
import { healthModule } from '@/modules/HealthModule/module';
import { inventoryModule } from '@/modules/InventoryModule/module';
import { milkWeighingModule } from '@/modules/MilkWeighingModule/module';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';
import { personnelModule } from '@/modules/PersonnelModule/module';
import { potrerosModule } from '@/modules/PotrerosModule/module';
import { reproductionModule } from '@/modules/ReproductionModule/module';
import { buyersModule, salesModule } from '@/modules/SalesModule/module';
import { situationRoom } from '@/modules/SituationRoom/module';
import { suppliesModule } from '@/modules/SuppliesModule/module';
import { tracerModule } from '@/modules/TracerModule/module';
import { weaningModule } from '@/modules/WeaningModule/module';

/**
 * Every module of the application, in the catalogue's order (which is also the order of a new
 * user's stored selection). A new module is one folder under web/modules and one line here.
 */
export const MODULES: readonly ModuleDescriptor[] = [
  salesModule,
  buyersModule,
  healthModule,
  inventoryModule,
  genealogyModule,
  reproductionModule,
  weaningModule,
  milkWeighingModule,
  suppliesModule,
  documentsModule,
  activitiesModule,
  cebaModule,
  potrerosModule,
  personnelModule,
  situationRoom,
  tracerModule,
];

/** The descriptor of a module id, if the application has that module. */
export const moduleById = (id: string): ModuleDescriptor | undefined => MODULES.find((m) => m.id === id);
